/*
 * Implements the direct side of the comparison as a class hidden in this unit, reachable only
 * through the factory function. A write either stores the price and records success, or keeps the
 * old price and records which parameter was refused.
 */
#include "KkmDirect.h"

#include "KkmResult.h"
#include "StateLimits.h"

#include <QString>

namespace {

class DirectPrice final : public KkmDirect
{
public:
    double price() const override { return m_price; }

    void setPrice(double price) override
    {
        // Negating the accepted range also refuses NaN, for which both comparisons are false.
        if (!(price >= 0 && price <= device::limit::kAmount)) {
            m_resultCode = kkm::code::BadParameter;
            m_resultDescription = kkm::resultCodeDescription(m_resultCode);
            m_badParamDescription = m_priceName;
            return;
        }
        m_price = price;
        m_resultCode = kkm::code::Ok;
        m_resultDescription = kkm::resultCodeDescription(kkm::code::Ok);
        m_badParamDescription.clear();
    }

private:
    double m_price = 0;
    int m_resultCode = 0;
    QString m_resultDescription;
    QString m_badParamDescription;
    const QString m_priceName = QStringLiteral("Price");
};

} // namespace

std::unique_ptr<KkmDirect> createKkmDirect()
{
    return std::make_unique<DirectPrice>();
}
